/*
 * Works out how strong a slime form is from its own slimeX and the player's current EFFICIENCY.
 */
#include "fight/SlimeStrength.h"

#include "fight/CharacterBuffDebuff.h"
#include "fight/PlayerManager.h"

int SlimeStrength(const CharacterBuffDebuff& form) {
    int bonus = 0;
    if (const PlayerManager* player = PlayerManager::instance)
        if (const CharacterBuffDebuff* efficiency = player->FindStatus(BuffDebuffType::EFFICIENCY)) bonus = efficiency->X;
    // Adding 1 before halving rounds up: 5 gives 3, 4 gives 2.
    if (form.type == BuffDebuffType::CHAOTICSLIME) bonus = (bonus + 1) / 2;
    return form.slimeX + bonus;
}
