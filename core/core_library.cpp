// The shared library's own translation unit. The C interface's entry points live in their
// component; this file only gives the library something to be built from before they exist.
namespace tandra {
namespace {
[[maybe_unused]] constexpr int library_marker = 0;
}
}  // namespace tandra
