// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hands heap pages that the allocator keeps after frees back to the system,
// so the resident size a user sees reflects what the program really holds.
void releaseFreeMemory();
