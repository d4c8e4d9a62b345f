#pragma once

namespace wick {
namespace extension {

// Registers every widget, reader and component class of the extensions with
// the object factory under its class name.
//
// The classes live in static libraries, from which the linker keeps only
// the objects something references; a unit that registered itself from a
// static record could be dropped with its name. This one list references
// every maker, so calling it is what makes the names certain to be there.
// Call it before the first lookup: at start-up, and wherever a reader is
// made. Calling it again changes nothing (the first registration of a name
// wins).
void registerExtensionClasses();

}  // namespace extension
}  // namespace wick
