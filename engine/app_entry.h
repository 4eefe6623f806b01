#pragma once

// The contract between the engine and the application library it loads: the library exports one
// C function under this name, which the view controller runs once the library is loaded.
namespace engine {

inline constexpr char kAppEntrySymbol[] = "vemora_app_main";
using AppEntryFunction = void (*)();

} // namespace engine

#define VEMORA_APP_ENTRY extern "C" Q_DECL_EXPORT void vemora_app_main()
