// The clocks the virtual organ is paced on: the monotonic clock of the
// machine, or the headless backend's virtual time.
#pragma once
#include "platform/organ/virtual_organ.h"

namespace platform {

// Real time. A wait keeps the window alive through the backend's delay and
// meets its time with a precise sleep at the end; Ctrl+C cuts it short.
OrganClock& RealOrganClock();

// Virtual time: a wait advances the backend's clock.
OrganClock& BackendOrganClock();

}  // namespace platform
