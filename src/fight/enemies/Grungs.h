#pragma once
// The grungs: goblin-like raiders of the first act.
#include "fight/Enemy.h"

// charge and fireball in turn, starting with charge.
class MageGrung : public Enemy {
public:
    EnemyAttack charge;
    EnemyAttack fireball;
    void DescribeFields(Fields& fields) override;
    void DecideNextIntention() override;
};

// Always stab.
class SneakyGrung : public Enemy {
public:
    EnemyAttack stab;
    void DescribeFields(Fields& fields) override;
    void DecideNextIntention() override;
};

// Starts with BERSERK 1 (every hit that draws blood makes it stronger); always bites.
class MadGrung : public Enemy {
public:
    EnemyAttack bite;
    void DescribeFields(Fields& fields) override;
    void SetUp() override;
    void DecideNextIntention() override;
};
