// The catalog window's tests run in the application's own application object, as the window
// library's tests do: the document windows they drop onto need it.
#include "DocumentWindow/DocumentWindowTestMain.cpp"
