// The enemy classes by name, as the encounter files and summoners name them.
#include "fight/enemies/FlyingSkull.h"
#include "fight/enemies/Geonids.h"
#include "fight/enemies/Grungs.h"
#include "fight/enemies/Monodrome.h"
#include "fight/EnemyFactory.h"

// Builds the table afresh and returns it by value, pairing each name with an attach function for
// the class spelled the same way; an enemy class can be found by name here only once it has a row.
EnemyFactory::Registry EnemyCatalogue() {
    return {
        {"BlueGeonid", EnemyFactory::AttachOf<BlueGeonid>()},
        {"YellowGeonid", EnemyFactory::AttachOf<YellowGeonid>()},
        {"FlyingSkull", EnemyFactory::AttachOf<FlyingSkull>()},
        {"MageGrung", EnemyFactory::AttachOf<MageGrung>()},
        {"SneakyGrung", EnemyFactory::AttachOf<SneakyGrung>()},
        {"MadGrung", EnemyFactory::AttachOf<MadGrung>()},
        {"Monodrome", EnemyFactory::AttachOf<Monodrome>()},
    };
}
