#pragma once

// Heap allocations made by this binary so far: every operator new is counted, so a
// benchmark can report how many happened while it ran.
long long AllocationCount();
