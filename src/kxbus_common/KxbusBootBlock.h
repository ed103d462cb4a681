#pragma once

// Forces an interface that hangs in its boot block back into its firmware:
// the escape sequences of each interface generation, one per sent frame at
// the line rate the next one needs, ending at the bus rate.
void jd2ForceJdxOutOfBootBlockLoop();
