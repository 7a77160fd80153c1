# The Debian packages of the fonts the report card is drawn in: the package
# depends on them, and the window tests print the cards once with only these.
# fonts-liberation2 has the metrics of Times New Roman (the card's own face),
# Arial and Courier New, under fontconfig's aliases for those names.
set(SF9_CARD_FONT_PACKAGES fonts-liberation2)
