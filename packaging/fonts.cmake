# The fonts the report card is drawn in: one list for the package's
# dependencies, its fontconfig rules, the window and the window tests.
#
# The Debian packages: the package depends on them, and the window tests
# print the cards once with only these. fonts-liberation2 has the metrics of
# Times New Roman (the card's own face), Arial and Courier New, under
# fontconfig's aliases for those names.
set(SF9_CARD_FONT_PACKAGES fonts-liberation2)

# The face of those packages for each generic family of CSS. The window names
# them to WebKitGTK for serif, sans-serif and monospace where the machine has
# them, and the default family is the serif one, as the card's own face is;
# the package's fontconfig rules name them to fontconfig.
set(SF9_CARD_FACE_SERIF "Liberation Serif")
set(SF9_CARD_FACE_SANS_SERIF "Liberation Sans")
set(SF9_CARD_FACE_MONOSPACE "Liberation Mono")
