#pragma once
// A one-horned construct: slash and stab in turn; every stab leaves a Wound in the discard pile.
#include "fight/Enemy.h"

class Monodrome : public Enemy {
public:
    EnemyAttack slash;
    EnemyAttack stab;
    std::optional<Card> wound;  // the status card its stab adds
    void DescribeFields(Fields& fields) override;
    void DecideNextIntention() override;
    void PlayAdditionalEffects() override;
};
