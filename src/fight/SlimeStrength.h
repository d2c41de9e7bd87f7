#pragma once
// The strength of a slime form's next action: its slimeX plus the player's EFFICIENCY X (half of
// it, rounded up, for CHAOTICSLIME); 0 without a player's EFFICIENCY bonus. The form acts with
// it and its close-up shows it, so both read this one function.
class CharacterBuffDebuff;

int SlimeStrength(const CharacterBuffDebuff& form);
