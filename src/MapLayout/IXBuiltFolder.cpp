#include "MapLayout/IXBuiltFolder.h"

IXBuiltFolder::~IXBuiltFolder() = default;
