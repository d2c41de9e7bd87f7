// The enemy classes by name, as the encounter files and summoners name them.
#include "combatants/EnemyFactory.h"
#include "combatants/enemies/FlyingSkull.h"
#include "combatants/enemies/Geonids.h"
#include "combatants/enemies/Grungs.h"
#include "combatants/enemies/Monodrome.h"

void RegisterEnemyCatalogue() {
    EnemyFactory::Register<BlueGeonid>("BlueGeonid");
    EnemyFactory::Register<YellowGeonid>("YellowGeonid");
    EnemyFactory::Register<FlyingSkull>("FlyingSkull");
    EnemyFactory::Register<MageGrung>("MageGrung");
    EnemyFactory::Register<SneakyGrung>("SneakyGrung");
    EnemyFactory::Register<MadGrung>("MadGrung");
    EnemyFactory::Register<Monodrome>("Monodrome");
}
