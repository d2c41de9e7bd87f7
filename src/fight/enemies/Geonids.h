#pragma once
// The geonids: small stone creatures of the first act that alternate two blows.
#include "fight/Enemy.h"

// hook and strike in turn, starting with hook.
class BlueGeonid : public Enemy {
public:
    EnemyAttack hook;
    EnemyAttack strike;
    void DescribeFields(Fields& fields) override;
    void DecideNextIntention() override;
};

// Two strikes, then a lash.
class YellowGeonid : public Enemy {
public:
    EnemyAttack strike;
    EnemyAttack lash;
    void DescribeFields(Fields& fields) override;
    void DecideNextIntention() override;
};
