#pragma once
// The service program's entry: prepares the process, creates every manager once in a fixed
// order, logs in when the configuration names a user (or waits until one is stored), starts
// serving, and then waits for the end of the process (service_lifecycle.h).

// Returns only when another service already runs in the program folder (0) or when the
// program folder cannot be used (1).
int RunService();

// Sets the platform clock's speed from the environment variable VORN_CLOCK_SCALE (a factor
// above 0), so end-to-end tests need not wait out the entry's 5-second pauses.
void ApplyClockScaleFromEnvironment();
