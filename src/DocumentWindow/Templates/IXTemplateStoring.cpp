/*
 * Holds one process-wide pointer to the template storage in use, without owning it; a storage that
 * is destroyed while installed clears it.
 */
#include "DocumentWindow/Templates/IXTemplateStoring.h"

namespace {

IXTemplateStoring* installed = nullptr;

} // namespace

IXTemplateStoring::~IXTemplateStoring()
{
    if (installed == this) installed = nullptr;
}

IXTemplateStoring* IXTemplateStoring::shared()
{
    return installed;
}

void IXTemplateStoring::install(IXTemplateStoring* storage)
{
    installed = storage;
}
