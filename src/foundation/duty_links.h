// duty_links.h — one holder per interface of a duty: the object that took the duty on, or a
// stand-in of the interface's own (its defaults) while nobody has.
//
// A part of the program that reaches another through a small interface declares the interface
// with do-nothing defaults; the owner takes the duty on with setDutyLink(this) and gives it back
// with giveBackDutyLink(this) (or setDutyLink<Interface>(nullptr)); callers use
// dutyLink<Interface>(). Every upward call of the program has this one shape: the main window's
// duties (foundation/main_window_link.h), the options dialog's (options/setup_links.h), the bid
// engine's, the item windows' and the main window's services. UI thread only.
#pragma once

namespace DutyLinks {

namespace detail {
template <class Duty>
Duty*& held() {
    static Duty* duty = nullptr;
    return duty;
}
}  // namespace detail

template <class Duty>
Duty& dutyLink() {
    static Duty none;
    Duty* d = detail::held<Duty>();
    return d ? *d : none;
}

template <class Duty>
void setDutyLink(Duty* duty) {
    detail::held<Duty>() = duty;
}

// `duty` gives the duty back if it still holds it; a duty another owner took on since stays there.
template <class Duty>
void giveBackDutyLink(Duty* duty) {
    if (detail::held<Duty>() == duty) detail::held<Duty>() = nullptr;
}

// Somebody holds the duty (callers that must not fall back on the do-nothing stand-in).
template <class Duty>
bool dutyHeld() {
    return detail::held<Duty>() != nullptr;
}

}  // namespace DutyLinks
