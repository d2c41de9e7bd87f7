#include "support/EngineFixture.h"

using testsupport::EngineTest;

namespace {

struct Counter : eng::Component {
    int plain = 0;
    int lastData = -1;
    int updates = 0;
    void Proc() { ++plain; }
    void Take(const eng::Payload& p) { lastData = p.has_value() ? std::any_cast<int>(p) : -2; }
    void Update() override { ++updates; }
    const eng::HandlerTable& Handlers() const override {
        static const eng::HandlerTable t = eng::HandlerTable::Of<Counter>().On<&Counter::Proc>("Proc").On<&Counter::Take>("Take");
        return t;
    }
};

struct Other : eng::Component {
    int procs = 0;
    void Proc() { ++procs; }
    const eng::HandlerTable& Handlers() const override {
        static const eng::HandlerTable t = eng::HandlerTable::Of<Other>().On<&Other::Proc>("Proc");
        return t;
    }
};

}  // namespace

class EntityTest : public EngineTest {};

TEST_F(EntityTest, NamedCallsReachEveryComponentThatHasTheName) {
    auto& e = world().Create("relic");
    auto& c = e.Add<Counter>();
    auto& o = e.Add<Other>();
    EXPECT_EQ(e.Call("Proc"), 2);
    EXPECT_EQ(c.plain, 1);
    EXPECT_EQ(o.procs, 1);
    EXPECT_EQ(e.Call("Take", 7), 1);
    EXPECT_EQ(c.lastData, 7);
    EXPECT_EQ(e.Call("Take"), 1) << "a data handler called without data gets an empty payload";
    EXPECT_EQ(c.lastData, -2);
    EXPECT_EQ(e.Call("Missing"), 0);
}

TEST_F(EntityTest, DestructionIsDeferredAndHandlesAnswerGone) {
    auto& e = world().Create("enemy");
    auto& c = e.Add<Counter>();
    eng::EntityRef ref(&e);
    Step();
    EXPECT_EQ(c.updates, 1);
    world().Destroy(e);
    EXPECT_FALSE(ref) << "a handle to an entity being destroyed already answers gone";
    EXPECT_NE(world().Find(ref.Id()), nullptr) << "the object itself lives until the end of the frame";
    Step();
    EXPECT_EQ(world().Find(ref.Id()), nullptr);
}

TEST_F(EntityTest, UpdatesRunInCreationOrderAndSkipDestroyed) {
    std::vector<int> order;
    struct Recorder : eng::Component {
        std::vector<int>* out; int tag;
        Recorder(std::vector<int>* o, int t) : out(o), tag(t) {}
        void Update() override { out->push_back(tag); }
    };
    world().Create("a").Add<Recorder>(&order, 1);
    auto& b = world().Create("b");
    b.Add<Recorder>(&order, 2);
    world().Create("c").Add<Recorder>(&order, 3);
    Step();
    world().Destroy(b);
    Step();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 3}));
}

TEST_F(EntityTest, DestroyingASceneDestroysOnlyItsEntities) {
    auto& fight = world().Create("board", "BoardScene");
    auto& persistent = world().Create("relic");
    eng::EntityRef f(&fight), p(&persistent);
    world().DestroyScene("BoardScene");
    Step();
    EXPECT_FALSE(f);
    EXPECT_TRUE(p);
}
