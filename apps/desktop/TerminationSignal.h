#pragma once

// SIGTERM (the system or a person ending the game) stops the frame loop as a closed window
// does, so the game goes through its usual end and saves the puzzle in play on the way out.
namespace TerminationSignal {

// Installs the handler; called before SDL starts, which then leaves it in place.
void Install();
bool Requested();

} // namespace TerminationSignal
