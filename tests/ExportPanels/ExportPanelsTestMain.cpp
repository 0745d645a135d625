// The export panel's tests run in the application's own application object: the document
// windows and the routing of File > Export... need it.
#include "DocumentWindow/DocumentWindowTestMain.cpp"
