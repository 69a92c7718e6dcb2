#pragma once
// The resources the Windows program carries, by number: shared by the resource script
// and the core that loads them.

#define KIT_ICON_RESOURCE 1
