#pragma once

// Sets the C library's allocator so that memory the game frees goes back to the system: every
// block of a picture's size (decoded pixels, the GPU driver's copies) gets pages of its own,
// which are returned when it is freed. Otherwise the allocator keeps freed pictures' space for
// later requests, so the peak grows with the pictures a long play has seen, and its worker
// threads' pools each keep their own. Call it first thing in main, before any thread starts.
void ReturnFreedPicturesToTheSystem();
