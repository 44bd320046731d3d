#pragma once
// The transition machine of the members that offer the contract's shape without implementing it
// (colour, property-block and scalar tweens). A member states its value type, how a value is
// written (Apply), its fields, and how it departs from TweenAlpha in `kRules`; which optional
// fields it has (triggerOutWhenInComplete, destroyWhenOut, disactiveWhenOut, ignoreTimeScale,
// externalTimeIn/Out) decides the steps those fields drive.
//
// A member declares `friend Base;` so the machine reaches its private Apply, Activate and
// RemoveWhenOut.

#include "host/Engine.h"
#include "host/GameObject.h"
#include "host/Tweener.h"
#include "tween/InOutTween.h"

namespace tween {

struct TweenRules {
    // The activation step runs before the old transition stops and on out transitions too
    // (TweenAlpha: after it stops, in transitions only).
    bool activatesBothWays = false;
    // A state set before the first frame survives it: the first frame skips the start state.
    bool keepsEarlyState = false;
    // The transitions wait out delayIn and delayOut.
    bool appliesDelay = true;
    // onOutComplete fires before the object is destroyed or deactivated (TweenAlpha: after).
    bool outEventFirst = false;
    // triggerOutWhenInComplete starts the out before onInComplete fires (TweenAlpha: after).
    bool outBeforeInEvent = false;
};

template <typename Self, typename T>
class PropertyTween : public InOutTween<Self, TweenBase> {
public:
    bool State() const { return Me().state; }
    // Starts the transition towards `value`; setting the state it already has does nothing.
    void SetState(bool value) {
        Self& self = Me();
        if constexpr (Self::kRules.keepsEarlyState) ignoreStartState_ = true;
        if (value == self.state) return;
        self.state = value;
        if constexpr (Self::kRules.activatesBothWays) self.Activate();
        tween_.Kill();
        if constexpr (!Self::kRules.activatesBothWays)
            if (value) self.Activate();
        auto get = [this] { return curValue_; };
        auto set = [this](T v) { SetValue(v); };
        const float delay = Self::kRules.appliesDelay ? (value ? self.delayIn : self.delayOut) : 0.0f;
        host::Tween started = this->GetEngine().Tweens().To(get, set, value ? self.valueIn : self.valueOut,
                                                             value ? InDuration() : OutDuration());
        tween_ = this->Launch(&self, started, value, value ? self.easeIn : self.easeOut, delay, IgnoresTimeScale());
    }
    // Applies a value now (through the member's multiplier or offset rule).
    void SetValue(T value) {
        curValue_ = value;
        Me().Apply(value);
    }
    // Apply the in (out) value now; the state and a running transition are left alone.
    void SetValueIn() { SetValue(Me().valueIn); }
    void SetValueOut() { SetValue(Me().valueOut); }
    // Out when in, in when out.
    void Switch() {
        if (Me().state) this->Out();
        else this->In();
    }
    // timeIn and timeOut, nothing more (a bound provider still decides when a transition starts).
    float TimeIn() const { return Me().timeIn; }
    float TimeOut() const { return Me().timeOut; }
    void SetTimeIn(float value) { Me().timeIn = value; }
    void SetTimeOut(float value) { Me().timeOut = value; }

    // Completion of an in transition: state in, then onInComplete and the chained out.
    void OnInComplete() {
        Self& self = Me();
        self.state = true;
        if constexpr (Self::kRules.outBeforeInEvent) {
            ChainOut();
            self.onInComplete.Invoke();
        } else {
            self.onInComplete.Invoke();
            ChainOut();
        }
    }
    // Completion of an out transition: state out, then onOutComplete and the removal steps.
    void OnOutComplete() {
        Self& self = Me();
        self.state = false;
        if constexpr (Self::kRules.outEventFirst) {
            self.onOutComplete.Invoke();
            self.RemoveWhenOut();
        } else {
            self.RemoveWhenOut();
            self.onOutComplete.Invoke();
        }
    }

    ~PropertyTween() override { tween_.Kill(); }

protected:
    void OnFirstFrame() override {
        if constexpr (Self::kRules.keepsEarlyState)
            if (ignoreStartState_) return;
        Self& self = Me();
        self.state = self.startState;
        SetValue(self.startState ? self.valueIn : self.valueOut);
    }

    // The activation step; members without activeWhenIn state their own.
    void Activate() {
        if (Me().activeWhenIn) this->Object().SetActive(true);
    }
    // What an out completion removes, in this order, where the member has the fields.
    void RemoveWhenOut() {
        Self& self = Me();
        if constexpr (requires { self.destroyWhenOut; })
            if (self.destroyWhenOut) this->GetEngine().Destroy(&this->Object());
        if constexpr (requires { self.disactiveWhenOut; })
            if (self.disactiveWhenOut) this->Object().SetActive(false);
    }

private:
    Self& Me() { return static_cast<Self&>(*this); }
    const Self& Me() const { return static_cast<const Self&>(*this); }

    void ChainOut() {
        Self& self = Me();
        if constexpr (requires { self.triggerOutWhenInComplete; })
            if (self.triggerOutWhenInComplete) this->Out();
    }
    // The bound provider's answer, asked now, else timeIn (timeOut).
    float InDuration() const {
        const Self& self = Me();
        if constexpr (requires { self.externalTimeIn; }) return TweenBase::Duration(self.externalTimeIn, self.timeIn);
        else return self.timeIn;
    }
    float OutDuration() const {
        const Self& self = Me();
        if constexpr (requires { self.externalTimeOut; }) return TweenBase::Duration(self.externalTimeOut, self.timeOut);
        else return self.timeOut;
    }
    // Members without the field follow the tweening library's default: scaled time.
    bool IgnoresTimeScale() const {
        const Self& self = Me();
        if constexpr (requires { self.ignoreTimeScale; }) return self.ignoreTimeScale;
        else return false;
    }

    T curValue_{};
    host::Tween tween_;
    bool ignoreStartState_ = false;
};

// A value of the driven component captured on the first read and remembered from then on; a
// component missing at that read leaves it 0 for good.
class OriginValue {
public:
    template <typename C>
    float Read(const C* component, float (C::*get)() const) {
        if (!setted_) {
            setted_ = true;
            if (component) value_ = (component->*get)();
        }
        return value_;
    }

private:
    float value_ = 0.0f;
    bool setted_ = false;
};

}  // namespace tween
