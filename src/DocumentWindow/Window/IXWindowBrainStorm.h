#pragma once

#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class IXBranchNode;
class IXNode;
class IXWindowController;

// Brainstorm mode of one document window: a run of new branches under the selected one, each
// title typed in place by the branch title tool; Return goes on to the next, Escape or a
// selection elsewhere ends the run. A branch left untitled is dropped. Owned by the window
// controller, whose deferred work (keyed "brainStorm...") it schedules; a step pending when the
// user's next key or click comes is taken first, so that the input acts on what it makes.
class IXWindowBrainStorm {
public:
    explicit IXWindowBrainStorm(IXWindowController& controller);
    ~IXWindowBrainStorm();
    IXWindowBrainStorm(const IXWindowBrainStorm&) = delete;
    IXWindowBrainStorm& operator=(const IXWindowBrainStorm&) = delete;

    // Starts on the selected branch, else on the first root; ends a running one first.
    void begin();
    void nextAndApplyLastChange(bool apply);
    void endAndApplyLastChange(bool apply);
    bool isRunning() const { return m_running; }
    const std::shared_ptr<IXBranchNode>& activeBranch() const { return m_activeBranch; }

    // The brainStorm: command: ends a running run (dropping the branch being typed unless it
    // was titled), else begins one on the next turns of the event loop (or before the next key
    // or click).
    void toggle();
    // The branch title tool's edit ended with the key: Return continues, Escape ends.
    void toolDiscardedWithKeyCode(int keyCode);
    // A branch's title changed: the branch being typed stays when the run moves on.
    void branchTitleDidChange(const IXNode* branch);
    // The window's selection changed: a selection away from the branch being typed moves on
    // (or ends without a branch).
    void selectionDidChange();
    // Forgets the run without touching the map (the document's node was replaced).
    void reset();

private:
    // Removes the branch being typed, unless it was titled.
    void dropActiveBranch();
    // Takes a step after the delay, or sooner, just before the next key or click is handled:
    // keys typed fast after Return (or after starting) go to the editor of the branch the step
    // makes, in order, and never to the map, where they would start an edit of their own.
    // Replaces a step still pending.
    void schedule(std::string_view key, std::function<void()> step, std::chrono::milliseconds delay);
    void cancelPendingStep();

    IXWindowController& m_controller;
    bool m_running = false;
    std::shared_ptr<IXBranchNode> m_activeBranch;
    // The branch being typed got a title (its editor closed keeping the text).
    bool m_activeBranchTitled = false;
    // The pending step: its deferred work's key and its watch for the next input.
    std::string m_pendingKey;
    QPointer<QObject> m_inputWatch;
};
