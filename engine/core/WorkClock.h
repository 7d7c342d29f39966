#pragma once
// The clock a frame's work is measured with (--profile, the page's profile marks, the
// frame trace's marks): the processor time this thread spent, so that a machine busy
// with other programs does not lengthen the figures, and the native and the browser
// figures compare.
namespace engine {

// Milliseconds from an arbitrary origin; only differences mean anything.
double WorkClockMs();

}  // namespace engine
