#pragma once

// For start-up measurements only: ends the process right after the first
// window has been mapped and painted, so that a run's time, instruction count
// and peak memory are those of start-up alone. Call once the application
// object exists.
void exitAtFirstMappedWindow();
