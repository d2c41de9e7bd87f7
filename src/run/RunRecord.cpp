/*
 * Defines the shared run pointer, null until a run sets it.
 */
#include "run/RunRecord.h"

RunRecord* RunRecord::current = nullptr;
