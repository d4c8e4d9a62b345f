#pragma once

namespace wick {
namespace extension {

// Registers every widget, reader and component class of the extensions with
// the object factory under its class name.
//
// The classes live in static libraries, from which the linker keeps only
// the objects something references; a unit that registered itself from a
// static record could be dropped with its name. This one list references
// every maker, and the factory runs it when it is first made, so every name
// is there before the first lookup without anyone calling it. Calling it
// again (as the application and the GUI reader still do) changes nothing:
// the first registration of a name wins.
void registerExtensionClasses();

}  // namespace extension
}  // namespace wick
