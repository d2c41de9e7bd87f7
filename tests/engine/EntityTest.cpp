/*
 * Pins down how a world of entities behaves while it changes under its own feet: calls by name,
 * the order of updates, resting components and destruction. Small components defined here write
 * tags into a vector owned by the test, and the test compares that vector with the exact order it
 * expects. Step() runs one frame, in which the updates come first, then the late updates, and then
 * the entities marked by Destroy are flushed. Many tests therefore need a second Step() to show
 * what a change made in one frame does to the next. References to components must not be used once
 * their entity has been flushed; an EntityRef or an id can still be asked.
 */
#include "support/EngineFixture.h"

#include <string>
#include <utility>
#include <vector>

using testsupport::EngineTest;

namespace {

// Counts what reaches it. lastData tells three cases apart: -1 means Take was never called, -2
// that it came without data, and another value is the int that was passed. The any_cast throws on
// a payload of another type, so tests pass only ints to Take.
struct Counter : eng::Component {
    int plain = 0;
    int lastData = -1;
    int updates = 0;
    void Proc() { ++plain; }
    void Take(const eng::Payload& p) { lastData = p.has_value() ? std::any_cast<int>(p) : -2; }
    void Update() override { ++updates; }
    const eng::HandlerTable& Handlers() const override {
        // The table is a function static, built at the first call and shared by every Counter, and
        // by types that derive from it without a table of their own.
        static const eng::HandlerTable t = eng::HandlerTable::Of<Counter>().On<&Counter::Proc>("Proc").On<&Counter::Take>("Take");
        return t;
    }
};

// Answers Proc but not Take and has no Update, so it also serves as a component that gives its
// entity no frame step.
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
    // Call returns the number of handlers it reached, here one in each of the two components.
    EXPECT_EQ(e.Call("Proc"), 2);
    EXPECT_EQ(c.plain, 1);
    EXPECT_EQ(o.procs, 1);
    EXPECT_EQ(e.Call("Take", 7), 1);
    EXPECT_EQ(c.lastData, 7);
    EXPECT_EQ(e.Call("Take"), 1) << "a data handler called without data gets an empty payload";
    EXPECT_EQ(c.lastData, -2);
    // A name that no component handles is not an error; the count is simply zero.
    EXPECT_EQ(e.Call("Missing"), 0);
}

TEST_F(EntityTest, ABindingCallsEveryHandlerInComponentOrderIncludingLaterOnes) {
    auto& e = world().Create("relic");
    std::vector<Counter*> counters;
    for (int i = 0; i < 3; ++i) counters.push_back(&e.Add<Counter>());  // more than a binding keeps in place
    e.Add<Other>();  // no "Take"
    const std::string name = "Take";
    eng::HandlerBinding binding(name);
    // Three Counters answer. Other has no Take and is not counted.
    EXPECT_EQ(e.Call(binding, 1), 3);
    // The binding has already been used on this entity, so handlers it remembers from the first
    // call must not hide the new component.
    counters.push_back(&e.Add<Counter>());
    EXPECT_EQ(e.Call(binding, 2), 4) << "a component added after the first call is found";
    // Checks the data as well as the count, since a count of 4 could also come from one component
    // being called twice.
    for (size_t i = 0; i < counters.size(); ++i) EXPECT_EQ(counters[i]->lastData, 2) << "component " << i;
    EXPECT_EQ(e.Call(binding, 3), 4) << "a second look finds the same handlers once each";
}

TEST_F(EntityTest, DestructionIsDeferredAndHandlesAnswerGone) {
    auto& e = world().Create("enemy");
    auto& c = e.Add<Counter>();
    // The handle is taken while the entity is alive; its id stays usable for Find after the handle
    // itself answers gone.
    eng::EntityRef ref(&e);
    Step();
    EXPECT_EQ(c.updates, 1);
    world().Destroy(e);
    EXPECT_FALSE(ref) << "a handle to an entity being destroyed already answers gone";
    EXPECT_NE(world().Find(ref.Id()), nullptr) << "the object itself lives until the end of the frame";
    Step();
    // The flush at the end of this frame removes the entity, so from here on e and c refer to
    // nothing.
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
    // The vector is not cleared between the frames: 1, 2, 3 come from the first and 1, 3 from the
    // second, in which b is already marked and gets no update.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 3}));
}

TEST_F(EntityTest, EntitiesMadeOrDestroyedByOthersKeepTheFrameOrder) {
    std::vector<std::string> log;
    // Makes an entity from its first update; destroys another from its OnDestroy.
    struct Maker : eng::Component {
        // The victim is held by handle and not by pointer, so OnDestroy can see whether it has
        // gone already.
        std::vector<std::string>* log; eng::EntityRef victim; bool made = false;
        explicit Maker(std::vector<std::string>* l) : log(l) {}
        void Update() override {
            log->push_back("maker");
            if (made) return;
            // Set before the child is made, so the maker creates one child however many frames it
            // runs.
            made = true;
            struct Child : eng::Component {
                std::vector<std::string>* log;
                explicit Child(std::vector<std::string>* l) : log(l) {}
                void Update() override { log->push_back("child"); }
            };
            GetEntity().GetWorld().Create("child").Add<Child>(log);
        }
        void OnDestroy() override {
            log->push_back("maker gone");
            // This runs during a flush and marks one more entity, which that same flush has to
            // take along.
            if (eng::Entity* v = victim.Get()) GetEntity().GetWorld().Destroy(*v);
        }
    };
    struct Victim : eng::Component {
        std::vector<std::string>* log;
        explicit Victim(std::vector<std::string>* l) : log(l) {}
        void OnDestroy() override {
            // Looks itself up from its own OnDestroy: an entity must stay findable until that call
            // is over.
            log->push_back(GetEntity().GetWorld().Find(GetEntity().Id()) ? "victim gone, still found" : "victim lost");
        }
    };
    auto& maker = world().Create("maker");
    auto& victim = world().Create("victim");
    victim.Add<Victim>(&log);
    maker.Add<Maker>(&log).victim = &victim;
    Step();
    Step();
    // The first frame logs only the maker, which creates the child; the second logs the maker and
    // then the child.
    EXPECT_EQ(log, (std::vector<std::string>{"maker", "maker", "child"})) << "made in an update, it runs from the next frame";

    int visited = 0;
    // Three entities exist when the walk starts: maker, victim and child. Creating "late" in the
    // middle makes the fourth visit.
    world().ForEach([&](eng::Entity& e) {
        ++visited;
        if (e.Name() == "maker") world().Create("late");
    });
    EXPECT_EQ(visited, 4) << "one made while walking the entities is walked too";

    log.clear();
    const size_t before = world().Count();
    world().Destroy(maker);
    Step();
    // The child still updates in this frame, while the maker is already marked and does not. The
    // flush then tells the maker, whose OnDestroy marks the victim, and the victim is told in the
    // same flush.
    EXPECT_EQ(log, (std::vector<std::string>{"child", "maker gone", "victim gone, still found"}));
    EXPECT_EQ(world().FindByName("victim"), nullptr);
    // Only maker and victim go; the child and "late" remain.
    EXPECT_EQ(world().Count(), before - 2);
}

TEST_F(EntityTest, AFlushStartedFromAnOnDestroyFinishesBothFlushes) {
    // An OnDestroy that loads a scene flushes the destroyed entities there and then, inside the
    // frame's own flush.
    struct Flusher : eng::Component {
        eng::EntityRef other;
        void OnDestroy() override {
            // Marks a further entity first, so the inner flush has something of its own to remove.
            if (eng::Entity* o = other.Get()) GetEntity().GetWorld().Destroy(*o);
            GetEntity().GetWorld().FlushDestroyed();
        }
    };
    auto& flusher = world().Create("flusher");
    auto& sibling = world().Create("sibling");
    auto& other = world().Create("other");
    auto& kept = world().Create("kept");
    flusher.Add<Flusher>().other = &other;
    const uint64_t keptId = kept.Id();
    const size_t before = world().Count();
    // The flusher is marked before the sibling, so the sibling is still waiting in the outer flush
    // when the inner one begins. Neither flush may lose it or handle it twice.
    world().Destroy(flusher);
    world().Destroy(sibling);
    Step();
    // Flusher, sibling and other are gone, each counted once.
    EXPECT_EQ(world().Count(), before - 3);
    EXPECT_EQ(world().FindByName("flusher"), nullptr);
    EXPECT_EQ(world().FindByName("sibling"), nullptr);
    EXPECT_EQ(world().FindByName("other"), nullptr);
    EXPECT_NE(world().Find(keptId), nullptr);
    // A further round of destruction after the nested one shows that the world was left in a
    // working state.
    world().Destroy(kept);
    Step();
    EXPECT_EQ(world().Find(keptId), nullptr) << "the next flush still works on its kept lists";
}

TEST_F(EntityTest, AFlushInsideAnUpdateLeavesTheWalkOnTheNextComponentThatStays) {
    // The flusher destroys entities before it, itself and entities after it, and has the
    // destroyed ones gone at once (as a scene unloaded from an update would). A few are found by
    // halving the lists, many by a walk: both leave the walk in the same place.
    std::vector<std::string> order;
    struct Tagged : eng::Component {
        std::vector<std::string>* out; std::string tag;
        Tagged(std::vector<std::string>* o, std::string t) : out(o), tag(std::move(t)) {}
        void Update() override { out->push_back(tag); }
        void LateUpdate() override { out->push_back("late " + tag); }
    };
    struct Flusher : eng::Component {
        std::vector<std::string>* out; std::vector<eng::Entity*> doomed;
        explicit Flusher(std::vector<std::string>* o) : out(o) {}
        // Its own entity is among those flushed, so the world is fetched beforehand and the flush
        // is the last statement; no member is touched after it.
        void Update() override {
            out->push_back("flusher");
            eng::World& world = GetEntity().GetWorld();
            for (eng::Entity* e : doomed) world.Destroy(*e);
            world.Destroy(GetEntity());
            world.FlushDestroyed();
        }
    };
    // With 1 on each side three entities go, the flusher included; with 6 it is thirteen. That
    // covers both ways of finding them with the same expectations.
    for (const int around : {1, 6}) {
        SCOPED_TRACE(around);
        order.clear();
        // Kept ones stand between the doomed, each with two steps.
        std::vector<eng::Entity*> doomed;
        // Creation order is walk order, so the sequence of the calls below lays out the scene. The
        // flusher is not put in the doomed list, because it destroys itself.
        const auto make = [&](const std::string& tag, bool dies) {
            auto& e = world().Create(tag);
            e.Add<Tagged>(&order, tag);
            if (dies) doomed.push_back(&e);
        };
        make("first", false);
        for (int i = 0; i < around; ++i) make("before" + std::to_string(i), true);
        make("kept before", false);
        auto& flusher = world().Create("flusher");
        for (int i = 0; i < around; ++i) make("after" + std::to_string(i), true);
        make("last", false);
        flusher.Add<Flusher>(&order).doomed = doomed;
        const size_t count = world().Count();
        Step();
        std::vector<std::string> before;
        for (int i = 0; i < around; ++i) before.push_back("before" + std::to_string(i));
        std::vector<std::string> expected{"first"};
        expected.insert(expected.end(), before.begin(), before.end());
        // The doomed ones before the flusher have had their update by then, those after it never
        // get one, and late updates reach only the three that stay.
        expected.insert(expected.end(), {"kept before", "flusher", "last", "late first", "late kept before", "late last"});
        EXPECT_EQ(order, expected);
        // The extra one is the flusher, which is missing from the doomed list.
        EXPECT_EQ(world().Count(), count - 1 - doomed.size());
        order.clear();
        Step();
        EXPECT_EQ(order, (std::vector<std::string>{"first", "kept before", "last", "late first", "late kept before", "late last"}));
        // Empties the world, so that the next round does not walk the entities kept by this one.
        world().DestroyAllNow();
    }
}

TEST_F(EntityTest, AnEntityKeepsAnyNumberOfComponentsInOrderAndDestroysThemInThatOrder) {
    std::vector<int> gone;
    struct Numbered : eng::Component {
        int n; std::vector<int>* gone; int procs = 0;
        Numbered(int number, std::vector<int>* g) : n(number), gone(g) {}
        // Records the moment the component object itself is destroyed, which is later than the
        // call to Destroy.
        ~Numbered() override { gone->push_back(n); }
        void Proc() { ++procs; }
        const eng::HandlerTable& Handlers() const override {
            static const eng::HandlerTable t = eng::HandlerTable::Of<Numbered>().On<&Numbered::Proc>("Proc");
            return t;
        }
    };
    auto& e = world().Create("many");
    std::vector<Numbered*> added;
    for (int n = 0; n < 5; ++n) added.push_back(&e.Add<Numbered>(n, &gone));
    ASSERT_EQ(e.Components().size(), 5u);
    // Compares addresses: the references returned by Add must stay valid while the list of
    // components grows.
    for (size_t i = 0; i < added.size(); ++i) EXPECT_EQ(e.Components()[i].get(), added[i]) << "kept where they were added, after growing";
    EXPECT_EQ(e.Call("Proc"), 5);
    EXPECT_EQ(added[4]->procs, 1);
    world().Destroy(e);
    Step();
    // The order of adding, not the reverse order in which C++ destroys the members of an object.
    EXPECT_EQ(gone, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(EntityTest, AComponentThatStopsItsUpdatesIsNotVisitedAgainAndTheWalkGoesOn) {
    struct Once : Counter {
        void Update() override {
            Counter::Update();
            // Stops itself from inside the walk. If the walk lost its place here, the Counter
            // after it on the same entity would miss an update or get two.
            StopUpdates();
        }
    };
    auto& e = world().Create("once");
    auto& once = e.Add<Once>();
    auto& same = e.Add<Counter>();  // the next in the walk, on the same entity
    auto& next = world().Create("next").Add<Counter>();
    Step();
    Step();
    Step();
    EXPECT_EQ(once.updates, 1);
    // Three frames and three updates, so the first frame, in which the neighbour stopped, skipped
    // nothing and repeated nothing.
    EXPECT_EQ(same.updates, 3);
    EXPECT_EQ(next.updates, 3);
}

TEST_F(EntityTest, AnUpdateRestingUntilInputRunsInItsPlaceOnlyInFramesWhoseInputChanged) {
    std::vector<std::string> order;
    struct Rester : eng::Component {
        std::vector<std::string>* out;
        bool stayAwake = false;
        explicit Rester(std::vector<std::string>* o) : out(o) {}
        void Update() override {
            out->push_back("rester");
            // Once stayAwake is set, an update that input has woken ends the rest instead of
            // starting a new one.
            if (stayAwake) ResumeUpdates();
            else RestUntilInput();
        }
    };
    struct Tagged : eng::Component {
        std::vector<std::string>* out; std::string tag;
        Tagged(std::vector<std::string>* o, std::string t) : out(o), tag(std::move(t)) {}
        void Update() override { out->push_back(tag); }
    };
    auto& first = world().Create("first");
    auto& rester = first.Add<Rester>(&order);
    first.Add<Tagged>(&order, "same");  // after it on its own entity
    world().Create("later").Add<Tagged>(&order, "later");
    // A second rester at the end of the walk, so the expected order shows that each one wakes in
    // its own place and not together at the front.
    auto& gone = world().Create("gone").Add<Rester>(&order);
    const std::vector<std::string> all = {"rester", "same", "later", "rester"};
    const std::vector<std::string> awake = {"same", "later"};
    // Applies the input before the frame is run and returns only what that frame logged.
    const auto frame = [&](auto&& input) {
        order.clear();
        input();
        Step();
        return order;
    };
    EXPECT_EQ(frame([] {}), all) << "its first frame";
    EXPECT_EQ(frame([] {}), awake);
    EXPECT_EQ(frame([&] { engine->input.PointerDown(1.0f, 1.0f); }), all) << "a press";
    // The pointer is still down here, and even so a move alone does not wake a resting update.
    EXPECT_EQ(frame([&] { engine->input.PointerMove(5.0f, 1.0f); }), awake) << "a move changes nothing";
    EXPECT_EQ(frame([&] { engine->input.KeyDown(eng::Key::S); }), all) << "a key";
    // This rester is asleep when its entity goes. The input in the same frame must wake the first
    // rester and not the destroyed one.
    world().Destroy(gone.GetEntity());
    EXPECT_EQ(frame([&] { engine->input.PointerUp(5.0f, 1.0f); }), (std::vector<std::string>{"rester", "same", "later"}));
    rester.stayAwake = true;
    // The key release wakes the rester once more, and in that update it resumes. The frame after
    // has no input, so it shows the difference.
    EXPECT_EQ(frame([&] { engine->input.KeyUp(eng::Key::S); }), (std::vector<std::string>{"rester", "same", "later"}));
    EXPECT_EQ(frame([] {}), (std::vector<std::string>{"rester", "same", "later"})) << "resumed, it runs every frame";
}

TEST_F(EntityTest, AnUpdateRestingUntilResumedSkipsInputFramesAndComesBackInItsPlace) {
    std::vector<std::string> order;
    struct Sleeper : eng::Component {
        std::vector<std::string>* out;
        explicit Sleeper(std::vector<std::string>* o) : out(o) {}
        void Update() override {
            out->push_back("sleeper");
            RestUntilResumed();
        }
        // Gives another component a way to end the rest from outside; the sleeper's own Update
        // does not run while it rests.
        void Resume() { ResumeUpdates(); }
    };
    struct Waker : eng::Component {
        std::vector<std::string>* out;
        Sleeper* wake = nullptr;
        explicit Waker(std::vector<std::string>* o) : out(o) {}
        void Update() override {
            out->push_back("waker");
            // The pointer is cleared as it is used, so setting it once wakes the sleeper once.
            if (wake) std::exchange(wake, nullptr)->Resume();
        }
    };
    // One sleeper stands before the waker in creation order and one after it, which decides in
    // which frame a wake takes effect.
    auto& early = world().Create("early").Add<Sleeper>(&order);
    auto& waker = world().Create("waker").Add<Waker>(&order);
    auto& late = world().Create("late").Add<Sleeper>(&order);
    const auto frame = [&](auto&& before) {
        order.clear();
        before();
        Step();
        return order;
    };
    EXPECT_EQ(frame([] {}), (std::vector<std::string>{"sleeper", "waker", "sleeper"})) << "its first frame";
    // Input wakes RestUntilInput but not this kind of rest, so only the waker runs.
    EXPECT_EQ(frame([&] { engine->input.PointerDown(1.0f, 1.0f); }), (std::vector<std::string>{"waker"})) << "a press";
    // Woken by an update before its place, it runs in this frame; after it, from the next.
    EXPECT_EQ(frame([&] { waker.wake = &late; }), (std::vector<std::string>{"waker", "sleeper"}));
    // The walk has already passed the early sleeper when it is woken, so its update shows up only
    // in the next frame, ahead of the waker.
    EXPECT_EQ(frame([&] { waker.wake = &early; }), (std::vector<std::string>{"waker"}));
    EXPECT_EQ(frame([] {}), (std::vector<std::string>{"sleeper", "waker"}));
    // A woken sleeper goes back to rest in its update, so one wake gives one run.
    EXPECT_EQ(frame([] {}), (std::vector<std::string>{"waker"}));
}

TEST_F(EntityTest, DestroyingASceneDestroysOnlyItsEntities) {
    auto& fight = world().Create("board", "BoardScene");
    // Created without a scene name, so it does not belong to BoardScene and has to survive.
    auto& persistent = world().Create("relic");
    eng::EntityRef f(&fight), p(&persistent);
    world().DestroyScene("BoardScene");
    Step();
    EXPECT_FALSE(f);
    EXPECT_TRUE(p);
}

TEST_F(EntityTest, GetFindsTheFirstComponentOfATypeOrOfItsSubtypesEveryTime) {
    struct Base : eng::Component {};
    struct Derived : Base {};
    struct Unrelated : eng::Component {};
    // Its Component part does not start the object: the cast moves the pointer.
    struct Mixin { virtual ~Mixin() = default; double weight = 1.0; };
    struct Mixed : Mixin, eng::Component {};
    auto& e = world().Create("mixed");
    auto& unrelated = e.Add<Unrelated>();
    auto& derived = e.Add<Derived>();
    auto& base = e.Add<Base>();
    auto& mixed = e.Add<Mixed>();
    auto& otherMixed = world().Create("other").Add<Mixed>();
    // Asked twice: the second answer comes from what the first learnt of each type.
    for (int round = 0; round < 2; ++round) {
        // The Derived was added before the plain Base and is a Base too, so it is the first match.
        EXPECT_EQ(e.Get<Base>(), &derived);
        EXPECT_EQ(e.Get<Derived>(), &derived);
        EXPECT_EQ(e.Get<Unrelated>(), &unrelated);
        // The entity has no Counter. The second round checks that a type not found the first time
        // is still not found.
        EXPECT_EQ(e.Get<Counter>(), nullptr);
        EXPECT_EQ(eng::ComponentCast<Base>(static_cast<eng::Component*>(&base)), &base);
        // The object is exactly a Base, so the cast down must fail, although the entity also holds
        // a Derived.
        EXPECT_EQ(eng::ComponentCast<Derived>(static_cast<eng::Component*>(&base)), nullptr);
        EXPECT_EQ(e.Get<Mixed>(), &mixed);
        // Another object of a type already met: the answer must be this object's own address, not
        // the one found for the first.
        EXPECT_EQ(eng::ComponentCast<const Mixed>(static_cast<eng::Component*>(&otherMixed)), &otherMixed);
    }
}

TEST_F(EntityTest, AnUpdateInheritedFromABaseStillRunsEveryFrame) {
    // Declares nothing itself. Its Update comes from Counter, so a check for an override in the
    // class alone would leave it without updates.
    struct Inherits : Counter {};
    auto& e = world().Create("heir");
    auto& heir = e.Add<Inherits>();
    auto& own = e.Add<Counter>();
    e.Add<Other>();  // no frame step of its own
    Step();
    Step();
    EXPECT_EQ(heir.updates, 2);
    EXPECT_EQ(own.updates, 2);
}

TEST_F(EntityTest, AStepGainedDuringTheFrameRunsIfTheWalkHasYetToReachItsEntity) {
    // Entities without a frame step of their own, one older and one younger than the one whose
    // Update gives each a component that has one.
    std::vector<std::string> order;
    struct Tagged : eng::Component {
        std::vector<std::string>* out; std::string tag;
        Tagged(std::vector<std::string>* o, std::string t) : out(o), tag(std::move(t)) {}
        void Update() override { out->push_back(tag); }
    };
    struct Giver : eng::Component {
        std::vector<std::string>* out; eng::Entity* older; eng::Entity* younger; bool given = false;
        Giver(std::vector<std::string>* o, eng::Entity* a, eng::Entity* b) : out(o), older(a), younger(b) {}
        void Update() override {
            out->push_back("giver");
            // The exchange reads the old value and sets the flag in one go, so the components are
            // handed out in the first frame only.
            if (std::exchange(given, true)) return;
            // The walk is past this entity already, so the new component waits until the next
            // frame.
            older->Add<Tagged>(out, "older");
            // Added to the entity the walk is standing on, behind the running component, so it
            // still runs in this frame.
            GetEntity().Add<Tagged>(out, "giver's own");
            younger->Add<Tagged>(out, "younger");
            younger->Add<Tagged>(out, "younger again");
        }
    };
    auto& older = world().Create("older");
    // The older entity holds a component without a frame step, while the younger holds none at
    // all; both have to be taken into the walk later.
    older.Add<Other>();
    auto& giver = world().Create("giver");
    auto& younger = world().Create("younger");
    giver.Add<Giver>(&order, &older, &younger);
    Step();
    // "older" is missing because its place had gone by, while both components given to the younger
    // entity run in the order they were added.
    EXPECT_EQ(order, (std::vector<std::string>{"giver", "giver's own", "younger", "younger again"}));
    order.clear();
    Step();
    EXPECT_EQ(order, (std::vector<std::string>{"older", "giver", "giver's own", "younger", "younger again"}));
    order.clear();
    world().Destroy(younger);
    Step();
    Step();
    // Two frames in one vector, each without the younger entity's components, which are dropped
    // from the walk along with it.
    EXPECT_EQ(order, (std::vector<std::string>{"older", "giver", "giver's own", "older", "giver", "giver's own"}));
}

TEST_F(EntityTest, EveryEntityGoingAtOnceIsToldSoAndTheWalkUnderWayStops) {
    // The second entity's update ends the world (as the end of a game does), or all of it but
    // the last; each is told in creation order whether everything goes at once.
    struct Told : eng::Component {
        std::vector<std::string>* log; std::string tag; bool ender = false; bool spareLast = false;
        Told(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
        void Update() override {
            log->push_back(tag);
            if (!ender) return;
            eng::World& world = GetEntity().GetWorld();
            if (!spareLast) {
                // Removes everything while the walk stands on this component, so the update must
                // return without touching a member again.
                world.DestroyAllNow();
                return;
            }
            world.ForEach([&](eng::Entity& e) {
                // Marks the ender's own entity as well, so the flush below removes the component
                // whose update is still running.
                if (e.Name() != "c") world.Destroy(e);
            });
            world.FlushDestroyed();
        }
        // Asks the world during the destruction itself, which is when a component could need to
        // know whether the others are going too.
        void OnDestroy() override { log->push_back(tag + (GetEntity().GetWorld().AllGoing() ? " with all" : " alone")); }
    };
    for (const bool spareLast : {false, true}) {
        SCOPED_TRACE(spareLast);
        std::vector<std::string> log;
        Told* ender = nullptr;
        for (const char* tag : {"a", "b", "c"}) {
            Told& told = world().Create(tag).Add<Told>(&log, tag);
            if (std::string(tag) == "b") ender = &told;
        }
        ender->ender = true;
        ender->spareLast = spareLast;
        // Taken before the frame, so it can be asked about an entity that is gone afterwards.
        eng::EntityRef first = world().FindByName("a");
        Step();
        const std::string how = spareLast ? " alone" : " with all";
        // The updates of a and b come first and b's ends the others. Both are then told, a before
        // b. Without a spared one c is told as well but never gets its update.
        std::vector<std::string> expected{"a", "b", "a" + how, "b" + how};
        if (!spareLast) expected.push_back("c" + how);
        else expected.push_back("c");  // the walk goes on to the one that stays
        EXPECT_EQ(log, expected);
        EXPECT_FALSE(first);
        EXPECT_EQ(world().Count(), spareLast ? 1u : 0u);
        log.clear();
        // The world must still work after being emptied from inside an update: a new entity gets
        // its update in the next frame.
        world().Create("new").Add<Told>(&log, "new");
        Step();
        EXPECT_EQ(log, spareLast ? (std::vector<std::string>{"c", "new"}) : (std::vector<std::string>{"new"}));
        // The components write into this round's log from OnDestroy, so they have to go before the
        // log does at the end of the loop body.
        world().DestroyAllNow();
    }
}
