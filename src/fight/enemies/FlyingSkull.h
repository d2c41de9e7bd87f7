#pragma once
// A screeching skull: three scratches, then a sonic scream, over and over.
#include "fight/Enemy.h"

class FlyingSkull : public Enemy {
public:
    EnemyAttack scratch;
    EnemyAttack sonicScream;
    void DescribeFields(Fields& fields) override;
    void DecideNextIntention() override;
};
