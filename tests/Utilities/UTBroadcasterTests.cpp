/*
 * Tests a broadcaster that delivers typed notifications to registered observers. A constant made
 * by UT_NOTIFICATION ties a protocol's method to a selector text, and send takes it with the
 * method's arguments. An observer hears a call if it answers to the selector, has the protocol's
 * part and, where it filters on senders, admits the first argument. Most tests watch this through
 * Recorder, whose instances append to one log per test, so the order of the lines is the order of
 * delivery. The later tests change registrations and end lifetimes while a delivery is running.
 */
#include "Utilities/UTBroadcaster.h"

#include "TestSupport/ExpectAssertion.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The virtual destructor makes the type polymorphic. Without it, dynamic_cast could not find the
// whole object behind a pointer to its Node part.
struct Node {
    virtual ~Node() = default;
    int tag = 0;
};

// A sender whose Node part does not sit at the start of the object, so that a pointer to
// the base and one to the whole object differ.
struct Padding {
    virtual ~Padding() = default;
    // Gives Padding data of its own, so that a base placed after it cannot share its address.
    double padding = 0;
};
// The order of the bases matters: with Padding first, converting a PaddedNode pointer to a Node
// pointer moves the address.
struct PaddedNode : Padding, Node {};

// The base is virtual so that a class taking up several protocols, such as Recorder, has a single
// UTObserver part. Otherwise its conversion to UTObserver would be ambiguous.
class NodeProtocol : public virtual UTObserver {
public:
    // Empty bodies rather than pure ones let an observer override only the methods it wants: Twins
    // overrides notifiedOfCount and leaves this one alone.
    virtual void notifiedOfNode(const Node* node, const std::string& property) {}
    virtual void notifiedOfCount(int count) {}
};

class OtherProtocol : public virtual UTObserver {
public:
    // The sender comes in a shared pointer here. The filter test expects it to be matched by the
    // object it points to, as a plain pointer is.
    virtual void notifiedOfOther(std::shared_ptr<Node> node) {}
};

// The last argument is the part of the selector after the method's own name. With an empty one the
// selector is the name and a colon, "notifiedOfCount:" for CountChanged. The constants also
// convert to string views, which is how Recorder stores and logs them.
constexpr auto NodeChanged = UT_NOTIFICATION(NodeProtocol, notifiedOfNode, "didChangeProperty:");
constexpr auto CountChanged = UT_NOTIFICATION(NodeProtocol, notifiedOfCount, "");
constexpr auto OtherChanged = UT_NOTIFICATION(OtherProtocol, notifiedOfOther, "");

// Records every call in one shared log as "<name>:<selector>".
class Recorder : public NodeProtocol, public OtherProtocol {
public:
    // Answers all three notifications unless given a smaller set. The log is borrowed, so it must
    // outlive each call the recorder can still receive.
    Recorder(std::string name, std::vector<std::string>* log, std::set<std::string_view> selectors = {NodeChanged, CountChanged, OtherChanged})
        : name(std::move(name)), log(log), selectors(std::move(selectors))
    {
    }
    // The set decides, not the overrides: a Recorder has a body for each method and can still
    // decline a selector.
    bool respondsToSelector(std::string_view selector) const override { return selectors.contains(selector); }
    void notifiedOfNode(const Node*, const std::string&) override { record(NodeChanged); }
    void notifiedOfCount(int) override { record(CountChanged); }
    void notifiedOfOther(std::shared_ptr<Node>) override { record(OtherChanged); }

    // Runs inside the delivery, which lets a test change registrations or destroy objects at that
    // moment. It is set after construction because the actions often refer to the recorder itself.
    std::function<void()> onCall;
    std::string name;

private:
    // Logs first and acts afterwards, so that a notification sent by onCall appears below the call
    // that caused it.
    void record(std::string_view selector)
    {
        log->push_back(name + ":" + std::string(selector));
        if (onCall) onCall();
    }
    std::vector<std::string>* log;
    // Holds views, not copies: the texts must outlive the recorder, as those of the constexpr
    // notification constants do.
    std::set<std::string_view> selectors;
};

// Claims a selector but is not of the protocol that declares it.
class Impostor : public OtherProtocol {
public:
    // Agrees to the text alone. There is no NodeProtocol part to call, so the broadcaster has to
    // check the type as well and pass this observer over.
    bool respondsToSelector(std::string_view selector) const override { return selector == NodeChanged; }
};

// The sender travels as a Node pointer whatever the whole object is, so a PaddedNode arrives by
// the address of its base part. The property text is arbitrary, since Recorder does not log
// arguments.
void sendNode(UTBroadcaster& broadcaster, const Node* node)
{
    broadcaster.send(NodeChanged, node, std::string("title"));
}

} // namespace

// A call can miss for two reasons: nobody is registered, or those registered do not implement it.
// Both must pass without an exception.
TEST(UTBroadcaster, CallsThatNobodyImplementsAreDropped)
{
    UTBroadcaster broadcaster;
    Node node;
    // Nobody ever registered.
    EXPECT_NO_THROW(sendNode(broadcaster, &node));
    EXPECT_NO_THROW(broadcaster.send(CountChanged, 3));

    std::vector<std::string> log;
    // Has a body for notifiedOfNode but leaves NodeChanged out of its set, so the node call below
    // must not be logged. The count call after it shows that the registration itself was working.
    Recorder countOnly("a", &log, {CountChanged});
    Impostor impostor;
    broadcaster.addObserver(&countOnly);
    broadcaster.addObserver(&impostor);
    sendNode(broadcaster, &node);
    EXPECT_TRUE(log.empty());
    broadcaster.send(CountChanged, 3);
    // Spelled out rather than built from CountChanged, so this line pins the selector text itself.
    EXPECT_EQ(log, std::vector<std::string>{"a:notifiedOfCount:"});
}

// The filter applies only to a first argument that names an object. A null pointer and a plain int
// name none, so they reach filtered observers too.
TEST(UTBroadcaster, SenderFiltersAdmitOnlyTheirSendersButNeverFilterNonObjectFirstArguments)
{
    std::vector<std::string> log;
    UTBroadcaster broadcaster;
    Node a, b;
    auto shared = std::make_shared<Node>();
    Recorder filtered("filtered", &log), everything("everything", &log);
    // Senders add up over repeated calls: after the next line this observer admits both a and the
    // shared node.
    broadcaster.addObserverTarget(&filtered, &a);
    broadcaster.addObserverTarget(&filtered, shared.get());
    broadcaster.addObserver(&everything);

    // Node b and the freshly made shared node are not among the filtered observer's senders, so
    // only the unfiltered one hears them. Where both hear a call, "filtered" stands first because
    // it was registered first.
    const struct {
        const char* label;
        std::function<void()> send;
        std::vector<std::string> expected;
    } cases[] = {
        {"its sender", [&] { sendNode(broadcaster, &a); }, {"filtered:" + std::string(NodeChanged), "everything:" + std::string(NodeChanged)}},
        {"another sender", [&] { sendNode(broadcaster, &b); }, {"everything:" + std::string(NodeChanged)}},
        {"null sender", [&] { sendNode(broadcaster, nullptr); }, {"filtered:" + std::string(NodeChanged), "everything:" + std::string(NodeChanged)}},
        {"non-object first argument", [&] { broadcaster.send(CountChanged, 7); },
         {"filtered:" + std::string(CountChanged), "everything:" + std::string(CountChanged)}},
        {"shared pointer sender", [&] { broadcaster.send(OtherChanged, shared); },
         {"filtered:" + std::string(OtherChanged), "everything:" + std::string(OtherChanged)}},
        {"other shared pointer", [&] { broadcaster.send(OtherChanged, std::make_shared<Node>()); },
         {"everything:" + std::string(OtherChanged)}},
    };
    for (const auto& c : cases) {
        // The whole log is compared, so lines from the row before would make this row fail.
        log.clear();
        c.send();
        EXPECT_EQ(log, c.expected) << c.label;
    }
}

// An object can be named by the address of a base or of the whole; registration, sending and
// removal must all mean the same sender.
TEST(UTBroadcaster, SendersAreComparedAsWholeObjects)
{
    std::vector<std::string> log;
    UTBroadcaster broadcaster;
    PaddedNode node;
    const Node* asBase = &node;
    // The premise of the test: were the two addresses equal, a plain comparison of pointers would
    // pass as well and nothing would be proved.
    ASSERT_NE(static_cast<const void*>(asBase), static_cast<const void*>(&node));
    Recorder recorder("r", &log);
    // Registered by the whole object's pointer, but sent and removed by that of its base part.
    broadcaster.addObserverTarget(&recorder, &node);
    sendNode(broadcaster, asBase);
    EXPECT_EQ(log.size(), 1u);
    broadcaster.removeAnyObserversWithTarget(asBase);
    // The node was the observer's only sender, so removing it through the base pointer must end
    // the registration.
    EXPECT_FALSE(broadcaster.hasObserver(&recorder));
}

// One observer goes through a chain of registrations, and each step starts from the state the step
// before left behind.
TEST(UTBroadcaster, RegistrationRules)
{
    std::vector<std::string> log;
    UTBroadcaster broadcaster;
    Node a, b;
    Recorder r("r", &log);

    // Registering twice delivers once; a second addObserver keeps the sender filter.
    broadcaster.addObserverTarget(&r, &a);
    // An unfiltered registration on top of a filtered one does not widen it: b's call below stays
    // unheard and a's is logged once.
    broadcaster.addObserver(&r);
    broadcaster.addObserver(&r);
    EXPECT_EQ(broadcaster.observerCount(), 1u);
    sendNode(broadcaster, &b);
    EXPECT_TRUE(log.empty());
    sendNode(broadcaster, &a);
    EXPECT_EQ(log.size(), 1u);

    // Removing a sender the observer does not filter on changes nothing.
    broadcaster.removeObserverTarget(&r, &b);
    EXPECT_TRUE(broadcaster.hasObserver(&r));

    // Removing the last sender unregisters; a later addObserver receives everything.
    broadcaster.removeObserverTarget(&r, &a);
    EXPECT_FALSE(broadcaster.hasObserver(&r));
    // The log still holds the line of a's earlier call, which would hide whether the next send was
    // dropped.
    log.clear();
    sendNode(broadcaster, &a);
    EXPECT_TRUE(log.empty());
    broadcaster.addObserver(&r);
    sendNode(broadcaster, &b);
    // The call from b arrives, so the old filter on a went away with the registration and was not
    // kept for the next one.
    EXPECT_EQ(log.size(), 1u);

    // An observer without a sender filter is untouched by sender removal.
    broadcaster.removeObserverTarget(&r, &a);
    broadcaster.removeAnyObserversWithTarget(&a);
    EXPECT_TRUE(broadcaster.hasObserver(&r));

    // Removing an unknown observer is harmless.
    Recorder stranger("s", &log);
    EXPECT_NO_THROW(broadcaster.removeObserver(&stranger));
    EXPECT_NO_THROW(broadcaster.removeObserverTarget(&stranger, &a));
}

// Removing a sender has three outcomes: an observer left without senders is unregistered, one with
// another sender stays for that one, and an unfiltered one is not affected.
TEST(UTBroadcaster, RemoveAnyObserversWithTargetDropsOnlyThatSender)
{
    std::vector<std::string> log;
    UTBroadcaster broadcaster;
    Node a, b;
    Recorder onlyA("onlyA", &log), both("both", &log), all("all", &log);
    broadcaster.addObserverTarget(&onlyA, &a);
    broadcaster.addObserverTarget(&both, &a);
    broadcaster.addObserverTarget(&both, &b);
    broadcaster.addObserver(&all);

    broadcaster.removeAnyObserversWithTarget(&a);
    EXPECT_FALSE(broadcaster.hasObserver(&onlyA));
    EXPECT_TRUE(broadcaster.hasObserver(&both));
    EXPECT_TRUE(broadcaster.hasObserver(&all));
    sendNode(broadcaster, &a);
    EXPECT_EQ(log, std::vector<std::string>{"all:" + std::string(NodeChanged)});
    log.clear();
    sendNode(broadcaster, &b);
    // The observer of both nodes still hears b, and keeps its place before the later registration.
    EXPECT_EQ(log, (std::vector<std::string>{"both:" + std::string(NodeChanged), "all:" + std::string(NodeChanged)}));
}

TEST(UTBroadcaster, RespondersStayCurrentAfterASelectorWasFirstSent)
{
    std::vector<std::string> log;
    UTBroadcaster broadcaster;
    Node a, b;
    Recorder early("early", &log), late("late", &log), turned("turned", &log);
    broadcaster.addObserver(&early);
    broadcaster.addObserver(&turned);
    sendNode(broadcaster, &a); // builds the responder set of the selector

    // All three changes follow the first send on purpose. Responders kept unchanged from that send
    // would lack "late", still hold "early" and call "turned" for a.
    broadcaster.addObserver(&late);
    broadcaster.addObserverTarget(&turned, &b); // from every call to b's calls only
    broadcaster.removeObserver(&early);
    log.clear();
    sendNode(broadcaster, &a);
    EXPECT_EQ(log, std::vector<std::string>{"late:" + std::string(NodeChanged)});
    log.clear();
    sendNode(broadcaster, &b);
    // "turned" comes before "late": gaining a filter did not move it to the end of the order.
    EXPECT_EQ(log, (std::vector<std::string>{"turned:" + std::string(NodeChanged), "late:" + std::string(NodeChanged)}));
}

namespace {

// A protocol whose method has the name, and so the selector, of NodeProtocol's.
class TwinProtocol : public virtual UTObserver {
public:
    // Takes long where NodeProtocol takes int, so that Twins can override the two separately. With
    // equal parameters one override would serve both bases and the test could not tell them apart.
    virtual void notifiedOfCount(long count) { }
};
// The same text as CountChanged, but bound to another protocol's method. Only that type tells the
// two notifications apart.
constexpr auto TwinCountChanged = UT_NOTIFICATION(TwinProtocol, notifiedOfCount, "");

class Twins : public NodeProtocol, public TwinProtocol {
public:
    explicit Twins(std::vector<std::string>* log)
        : log(log)
    {
    }
    // One yes covers both notifications, because the comparison sees only the text.
    bool respondsToSelector(std::string_view selector) const override { return selector == CountChanged; }
    void notifiedOfCount(int) override { log->push_back("node"); }
    void notifiedOfCount(long) override { log->push_back("twin"); }

private:
    std::vector<std::string>* log;
};

// Counts the calls that reach a protocol's own (empty) method.
class CountedProtocol : public virtual UTObserver {
public:
    // Ticker overrides this, so the count rises only if a call finds the override already gone and
    // lands on the protocol's own body.
    virtual void notifiedOfTick(int) { ++protocolCalls; }
    // Static, so that it can be read after the observer is destroyed. It is not reset, which is
    // why the test compares it with an earlier reading.
    inline static int protocolCalls = 0;
};
constexpr auto Ticked = UT_NOTIFICATION(CountedProtocol, notifiedOfTick, "");

// Runs its action from its destructor, when the parts of the object built after it are gone.
class ActsWhenGoing : public virtual UTObserver {
public:
    // The virtual UTObserver base is destroyed after this body, so it still exists while the
    // action runs.
    ~ActsWhenGoing() override
    {
        if (action) action();
    }
    std::function<void()> action;
};

// The order of the bases is essential. They are destroyed in reverse, so CountedProtocol is gone
// when ActsWhenGoing runs its action; swapped, the protocol part would still be alive then.
class Ticker : public ActsWhenGoing, public CountedProtocol {
public:
    explicit Ticker(std::vector<std::string>* log)
        : log(log)
    {
    }
    bool respondsToSelector(std::string_view selector) const override { return selector == Ticked; }
    void notifiedOfTick(int) override { log->push_back("tick"); }

private:
    std::vector<std::string>* log;
};

}  // namespace

TEST(UTBroadcaster, EachCallReachesTheProtocolPartOfTheObserverAsItIsThen)
{
    std::vector<std::string> log;
    UTBroadcaster broadcaster;
    {  // One selector text in two protocols: each call goes to its own protocol's method.
        Twins twins(&log);
        broadcaster.addObserver(&twins);
        broadcaster.send(CountChanged, 1);
        broadcaster.send(TwinCountChanged, 2L);
        // Repeats the first notification after its twin, so that a receiver remembered by selector
        // text alone would show up as a wrong word in the log.
        broadcaster.send(CountChanged, 3);
        EXPECT_EQ(log, (std::vector<std::string> {"node", "twin", "node"}));
    }
    log.clear();
    {  // A call sent while the observer is being destroyed, still registered, once its
        // protocol part is gone, reaches nothing.
        auto ticker = std::make_unique<Ticker>(&log);
        broadcaster.addObserver(ticker.get());
        // A normal call first: it shows that the ticker is registered and answers while it is
        // whole.
        broadcaster.send(Ticked, 1);
        ticker->action = [&] { broadcaster.send(Ticked, 2); };
        const int before = CountedProtocol::protocolCalls;
        // Runs the destructors in this order: Ticker's own part, CountedProtocol, then
        // ActsWhenGoing, whose action sends the second tick.
        ticker.reset();
        EXPECT_EQ(log, std::vector<std::string> {"tick"});
        // With the log still at one "tick", this shows that neither the override nor the
        // protocol's empty body was called.
        EXPECT_EQ(CountedProtocol::protocolCalls, before);
        EXPECT_EQ(broadcaster.observerCount(), 0u);
    }
}

TEST(UTBroadcaster, DeliversInRegistrationOrder)
{
    std::vector<std::string> log;
    UTBroadcaster broadcaster;
    Node a;
    // Held by pointer because the broadcaster is given addresses, which must not change when the
    // vector grows.
    std::vector<std::unique_ptr<Recorder>> recorders;
    std::vector<std::string> expected;
    for (int i = 0; i < 6; ++i) {
        recorders.push_back(std::make_unique<Recorder>(std::to_string(i), &log));
        // Alternate filtered and unfiltered observers so that both kinds are merged.
        if (i % 2) broadcaster.addObserverTarget(recorders.back().get(), &a);
        else broadcaster.addObserver(recorders.back().get());
        expected.push_back(std::to_string(i).append(":").append(std::string(NodeChanged)));
    }
    sendNode(broadcaster, &a);
    EXPECT_EQ(log, expected);
    log.clear();
    // A null sender passes the filters, so all six are called again and the order must be the
    // same.
    sendNode(broadcaster, nullptr);
    EXPECT_EQ(log, expected);
}

// A null observer or sender must stop at an assertion whose condition names the missing argument.
TEST(UTBroadcaster, MissingArgumentsAreProgrammingErrors)
{
    std::vector<std::string> log;
    UTBroadcaster broadcaster;
    Recorder r("r", &log);
    Node a;
    const struct {
        const char* condition;
        std::function<void()> call;
    } cases[] = {
        {"observer", [&] { broadcaster.addObserver(nullptr); }},
        {"observer", [&] { broadcaster.removeObserver(nullptr); }},
        {"observer", [&] { broadcaster.addObserverTarget(nullptr, &a); }},
        {"sender", [&] { broadcaster.addObserverTarget(&r, nullptr); }},
        {"observer", [&] { broadcaster.removeObserverTarget(nullptr, &a); }},
        {"sender", [&] { broadcaster.removeObserverTarget(&r, nullptr); }},
        {"sender", [&] { broadcaster.removeAnyObserversWithTarget(nullptr); }},
    };
    for (const auto& c : cases) expectAssertion(c.condition, c.call);
    // The recorder was passed in with a null sender; the failed call must not leave it registered.
    EXPECT_EQ(broadcaster.observerCount(), 0u);
}

// Each block makes its own broadcaster and changes it from inside the first receiver's call. The
// log is shared by the blocks and has to be cleared between them.
TEST(UTBroadcaster, DeliveryIsSafeWhenReceiversChangeTheRegistrations)
{
    std::vector<std::string> log;
    Node a, b;
    // Reduces each line to the part before its colon, so "first:" and a selector become "first".
    // It reads the log anew at each call.
    auto names = [&] {
        std::vector<std::string> result;
        for (const auto& line : log) result.push_back(line.substr(0, line.find(':')));
        return result;
    };

    {   // Removing itself and a later observer: the removed one is not called.
        UTBroadcaster broadcaster;
        Recorder first("first", &log), second("second", &log), third("third", &log);
        for (Recorder* r : {&first, &second, &third}) broadcaster.addObserver(r);
        // Runs while "first" is being called and "second" is next in line; only "third" is left to
        // hear this call and to be counted.
        first.onCall = [&] { broadcaster.removeObserver(&first); broadcaster.removeObserver(&second); };
        sendNode(broadcaster, &a);
        EXPECT_EQ(names(), (std::vector<std::string>{"first", "third"}));
        EXPECT_EQ(broadcaster.observerCount(), 1u);
    }
    log.clear();
    {   // An observer added during delivery is called from the next call on.
        UTBroadcaster broadcaster;
        Recorder first("first", &log), added("added", &log);
        broadcaster.addObserver(&first);
        // The new observer is registered before the running delivery ends, but must not be drawn
        // into it.
        first.onCall = [&] { broadcaster.addObserver(&added); };
        sendNode(broadcaster, &a);
        EXPECT_EQ(names(), std::vector<std::string>{"first"});
        first.onCall = nullptr;
        sendNode(broadcaster, &a);
        // The log was not cleared in between: the leading "first" is from the first send, the
        // other two lines from the second.
        EXPECT_EQ(names(), (std::vector<std::string>{"first", "first", "added"}));
    }
    log.clear();
    {   // Destroying a later observer (which unregisters it), even when a new observer takes
        // its address, or dropping its sender: nobody stale is called.
        UTBroadcaster broadcaster;
        // Listens to both nodes, so losing a during a's delivery leaves it registered. It must be
        // skipped because of its sender, not because it is gone.
        Recorder first("first", &log), filtered("filtered", &log);
        auto doomed = std::make_unique<Recorder>("doomed", &log);
        broadcaster.addObserver(&first);
        broadcaster.addObserver(doomed.get());
        broadcaster.addObserverTarget(&filtered, &a);
        broadcaster.addObserverTarget(&filtered, &b);
        // The doomed observer is rebuilt in its own storage, so the new one has the old address.
        first.onCall = [&] {
            // Ownership is released before the object is destroyed by hand and taken back once a
            // new one stands in the same memory, so the pointer never owns a dead object and frees
            // the storage once.
            Recorder* address = doomed.release();
            address->~Recorder();
            new (address) Recorder("reborn", &log);
            doomed.reset(address);
            // Has the address of an observer that was still due in this round. If addresses alone
            // were compared, "reborn" would be called now rather than from the next send on.
            broadcaster.addObserver(doomed.get());
            broadcaster.removeObserverTarget(&filtered, &a);
        };
        sendNode(broadcaster, &a);
        EXPECT_EQ(names(), std::vector<std::string>{"first"});
    }
    log.clear();
    {   // A receiver that destroys the broadcaster ends the delivery quietly.
        auto broadcaster = std::make_unique<UTBroadcaster>();
        Recorder first("first", &log), second("second", &log);
        broadcaster->addObserver(&first);
        broadcaster->addObserver(&second);
        first.onCall = [&] { broadcaster.reset(); };
        // The broadcaster is destroyed while its own send is still running. The delivery must
        // leave "second" out and return normally.
        sendNode(*broadcaster, &a);
        EXPECT_EQ(names(), std::vector<std::string>{"first"});
        EXPECT_EQ(broadcaster, nullptr);
    }
    log.clear();
    {   // A receiver may send further notifications.
        UTBroadcaster broadcaster;
        Recorder first("first", &log, {NodeChanged}), second("second", &log, {CountChanged});
        broadcaster.addObserver(&first);
        broadcaster.addObserver(&second);
        // The inner send finishes within the outer one. It does not come back here, because
        // "first" does not answer CountChanged.
        first.onCall = [&] { broadcaster.send(CountChanged, 1); };
        sendNode(broadcaster, &a);
        EXPECT_EQ(log, (std::vector<std::string>{"first:" + std::string(NodeChanged), "second:" + std::string(CountChanged)}));
    }
}

TEST(UTBroadcaster, ObserversAndBroadcastersMayGoAwayInEitherOrder)
{
    std::vector<std::string> log;
    Node a;
    UTBroadcaster broadcaster;
    {
        Recorder forgetful("forgetful", &log);
        broadcaster.addObserverTarget(&forgetful, &a);
        // Declared after the observer and so destroyed before it: the observer first loses one
        // broadcaster, then goes while still registered with the other.
        UTBroadcaster other;
        other.addObserver(&forgetful);
    } // forgetful outlives `other` by a moment, then goes without unregistering
    EXPECT_EQ(broadcaster.observerCount(), 0u);
    sendNode(broadcaster, &a);
    EXPECT_TRUE(log.empty());

    Recorder survivor("survivor", &log);
    {
        UTBroadcaster shortLived;
        shortLived.addObserver(&survivor);
        // Registered with both broadcasters, so the end of the short-lived one must leave this
        // registration working.
        broadcaster.addObserver(&survivor);
    }
    sendNode(broadcaster, &a);
    EXPECT_EQ(log.size(), 1u);

    // A copy of an observer starts unregistered.
    Recorder copy = survivor;
    EXPECT_FALSE(broadcaster.hasObserver(&copy));
}
