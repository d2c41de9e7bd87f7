// The enemy classes by name, as the encounter files and summoners name them.
#include "fight/enemies/FlyingSkull.h"
#include "fight/enemies/Geonids.h"
#include "fight/enemies/Grungs.h"
#include "fight/enemies/Monodrome.h"
#include "fight/EnemyFactory.h"

void RegisterEnemyCatalogue() {
    EnemyFactory::Register<BlueGeonid>("BlueGeonid");
    EnemyFactory::Register<YellowGeonid>("YellowGeonid");
    EnemyFactory::Register<FlyingSkull>("FlyingSkull");
    EnemyFactory::Register<MageGrung>("MageGrung");
    EnemyFactory::Register<SneakyGrung>("SneakyGrung");
    EnemyFactory::Register<MadGrung>("MadGrung");
    EnemyFactory::Register<Monodrome>("Monodrome");
}
