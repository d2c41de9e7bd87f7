/*
 * Each enemy names its moves in DescribeFields and picks one in DecideNextIntention; one of them
 * also applies a status in SetUp.
 */
#include "fight/enemies/Grungs.h"

void MageGrung::DescribeFields(Fields& fields) { fields.moves = {{"charge", &charge}, {"fireball", &fireball}}; }

void MageGrung::DecideNextIntention() {
    const int c = CounterOnC();
    SetNextAttack(c % 2 == 0 ? charge : fireball);
}

void SneakyGrung::DescribeFields(Fields& fields) { fields.moves = {{"stab", &stab}}; }

void SneakyGrung::DecideNextIntention() { SetNextAttack(stab); }

void MadGrung::DescribeFields(Fields& fields) { fields.moves = {{"bite", &bite}}; }

void MadGrung::SetUp() {
    // The base set-up goes first, so that BERSERK lands on an enemy that has been through it.
    Enemy::SetUp();
    ApplyBuffDebuff(BuffDebuffType::BERSERK, 1);
}

void MadGrung::DecideNextIntention() { SetNextAttack(bite); }
