// What a header needs to declare how its class is read from and written to scene files; the
// definitions of `reflect` include engine/scenes/registry.h.
//
//   class Lift : public engine::Component {       // a component: name, fields, UI methods
//       static void reflect(engine::TypeBuilder<Lift> t);
//   };
//   struct Gear {                                  // a record inside a component's field
//       static void reflect(engine::FieldTable<Gear>& t);
//   };
#pragma once

namespace engine {
template <class R>
class FieldTable;
template <class T>
class TypeBuilder;
}  // namespace engine
