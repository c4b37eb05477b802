# Dragging the thumb of the level bar: grab it 150 twips inside and bring the grabbed point to
# track x = 1995 (the pointer lies on whole pixels; 2000 twips is not one). The thumb's left goes to
# 1845, the value to round((1845 - 60) / 2580 x 2 + 1) = 2, with one Scroll; the release raises
# Change once.
#! --bag tests/controls/scrollbar/scripts/levelBar.json
#> changed PictureBackground
#> changed PictureRight
#> changed PictureLeft
#> changed PictureThumb
mouse picTHUMB down 1 150 60
mouse picTHUMB move 1 1935 60
#> event Scroll
get value
#> value = 2
geometry
#> - 0 0 3000 210 visible
#> picBG 0 0 3000 210 visible
#> picLeft 0 0 60 210 visible
#> picRight 2940 0 60 210 visible
#> picTHUMB 1845 45 300 120 visible
mouse picTHUMB up 1 150 60
#> event Change
get value
#> value = 2
# The next placing puts the thumb where value 2 belongs.
put value 2
#> event Change
#> changed Value
geometry
#> - 0 0 3000 210 visible
#> picBG 0 0 3000 210 visible
#> picLeft 0 0 60 210 visible
#> picRight 2940 0 60 210 visible
#> picTHUMB 1350 45 300 120 visible
# Far past the right stop: the thumb stops there with Max; further moves raise nothing.
mouse picTHUMB down 1 150 60
mouse picTHUMB move 1 6000 60
#> event Scroll
mouse picTHUMB move 1 6000 90
get value
#> value = 3
mouse picTHUMB up 1 6000 90
#> event Change
# A press and a release without a move raise nothing.
mouse picTHUMB down 1 150 60
mouse picTHUMB up 1 150 60
# Arrow clicks and presses on the track step through the value setter.
mouse picLeft click 1 30 105
#> event Change
#> changed Value
get value
#> value = 2
mouse picBG click 1 300 15
#> event Change
#> changed Value
get value
#> value = 1
mouse picBG click 1 300 15
#> event Change
#> changed Value
get value
#> value = 3
mouse picRight click 1 30 105
#> event Change
#> changed Value
get value
#> value = 3
# A disabled bar takes no pointer input.
put Enabled False
#> changed Enabled
mouse picRight click 1 30 105
mouse picTHUMB down 1 150 60
mouse picTHUMB move 1 600 60
mouse picTHUMB up 1 600 60
get value
#> value = 3
