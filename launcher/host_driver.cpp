/*
 * Ties root::timerContainer to this component: updated on fixed steps, emptied on destruction.
 */
#include "launcher/host_driver.h"

#include "launcher/root.h"

namespace game {

void HostDriver::FixedUpdate() { root::timerContainer.Update(); }

void HostDriver::OnDestroy() { root::timerContainer.Clear(); }

} // namespace game
