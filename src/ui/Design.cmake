# SPDX-License-Identifier: GPL-3.0-or-later
# The design system every screen draws with, and the guides built on it.
add_subdirectory(design)
add_subdirectory(guides)
