# The design system every screen draws with, and the guides built on it.
add_subdirectory(design)
add_subdirectory(guides)
