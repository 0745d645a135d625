/*
 * Gives the interface's virtual destructor its one out-of-line definition.
 */
#include "Inspectors/Panels/IXInspectorPanelHost.h"

IXInspectorPanelHost::~IXInspectorPanelHost() = default;
