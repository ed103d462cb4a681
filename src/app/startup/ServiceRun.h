#pragma once

// The headless service run: finds Bluetooth and network devices, turns their
// broadcasts into items and keeps the read-out cache, without a window. Runs
// on the core application object the caller created; returns the event
// loop's code. SIGTERM, SIGINT and SIGHUP end the loop normally (code 0), so
// a service manager's stop runs the same orderly end as a quit.
int runService();
