/*
 * Runs a page's entry and exit as delayed sequences, where the newest request replaces a pending
 * one. After its wait, each sequence sets the state, plays its sound and fires its event.
 */
#include "ui/UIPage.h"

#include "audio/AudioData.h"
#include "host/Engine.h"
#include "host/Trace.h"

namespace ui {

void UIPage::OnFirstFrame() {
    if (triggerInOnStart) onIn.Invoke();
}

void UIPage::In() {
    if (activeWhenIn) Object().SetActive(true);
    StopAllSequences();
    StartSequence("In_Internal", In_Internal());
}

void UIPage::Out() {
    StopAllSequences();
    StartSequence("Out_Internal", Out_Internal());
}

void UIPage::SetState(bool value) {
    // Set ahead of the delay here, whereas a direct In() or Out() changes the state only after its
    // wait.
    state_ = value;
    if (value) In();
    else Out();
}

void UIPage::TraceStep(const char* step) const {
    host::Trace& trace = GetEngine().GetTrace();
    if (trace.Enabled()) trace.Event("page").Field("name", Object().Name()).Field("step", step);
}

host::Sequence UIPage::In_Internal() {
    co_await host::WaitSeconds(delayIn);
    state_ = true;
    TraceStep("in");
    if (audioIn) audioIn->Play();
    onIn.Invoke();
}

host::Sequence UIPage::Out_Internal() {
    co_await host::WaitSeconds(delayOut);
    state_ = false;
    TraceStep("out");
    if (audioOut) audioOut->Play();
    // A sequence of its own, so onOut fires without waiting for delayDisactive, and a later In()
    // can still cancel the deactivation.
    if (disactiveWhenOut) StartSequence("Disactive", Disactive());
    onOut.Invoke();
}

host::Sequence UIPage::Disactive() {
    co_await host::WaitSeconds(delayDisactive);
    Object().SetActive(false);
}

}  // namespace ui
