#pragma once

// The text of kestrel's resource script (resources/kestrel.rc), built into
// the program for backends that read the templates at run time.
extern const char* const KestrelResourceScript;
