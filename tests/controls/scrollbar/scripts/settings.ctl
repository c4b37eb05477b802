# The settings that have no range: steps, alignment, colour, switches.
#! --design
# Steps outside 1..32767 become 1 (32768 too, not 32767); no layout, no event.
put SmallChange 0
#> changed SmallChange
get SmallChange
#> SmallChange = 1
put SmallChange 32767
#> changed SmallChange
get SmallChange
#> SmallChange = 32767
put SmallChange 32768
#> changed SmallChange
get SmallChange
#> SmallChange = 1
put LargeChange -10
#> changed LargeChange
get LargeChange
#> LargeChange = 1
put LargeChange 40000
#> changed LargeChange
get LargeChange
#> LargeChange = 1
# eAlignLeft, eAlignCenter and eAlignRight become eAlignTop, eAlignMiddle and eAlignBottom.
put ThumbAlignment 0
#> changed ThumbAlignment
get ThumbAlignment
#> ThumbAlignment = 3
put ThumbAlignment 1
#> changed ThumbAlignment
get ThumbAlignment
#> ThumbAlignment = 4
put ThumbAlignment 2
#> changed ThumbAlignment
get ThumbAlignment
#> ThumbAlignment = 5
geometry
#> - 0 0 4800 315 visible
#> picBG 0 0 4800 315 visible
#> picLeft 0 0 240 315 visible
#> picRight 4560 0 240 315 visible
#> picTHUMB 240 0 315 315 visible
# Any other value is kept, and the layout then moves only the track.
put ThumbAlignment 7
#> changed ThumbAlignment
get ThumbAlignment
#> ThumbAlignment = 7
size 6000 600
geometry
#> - 0 0 6000 600 visible
#> picBG 0 0 6000 600 visible
#> picLeft 0 0 240 315 visible
#> picRight 4560 0 240 315 visible
#> picTHUMB 240 0 315 315 visible
put ThumbAlignment 4
#> changed ThumbAlignment
geometry
#> - 0 0 6000 600 visible
#> picBG 0 0 6000 600 visible
#> picLeft 0 142.5 240 315 visible
#> picRight 5760 142.5 240 315 visible
#> picTHUMB 240 142.5 315 315 visible
put BackColor 255
#> changed BackColor
get BackColor
#> BackColor = 255
put Enabled False
#> changed Enabled
get Enabled
#> Enabled = False
