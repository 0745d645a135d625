#pragma once

// Registers the makers of the Windows edition's object model with the object manager, so that
// the Windows factory table makes them. Safe to call more than once; the importer calls it.
class IXWINClasses {
public:
    static void registerAll();
};
