# The settings window's level bar: client 3000 x 210, buttons 60 x 210, thumb 300 x 120, range 1..3.
#! --bag tests/controls/scrollbar/scripts/levelBar.json
#> changed PictureBackground
#> changed PictureRight
#> changed PictureLeft
#> changed PictureThumb
geometry
#> - 0 0 3000 210 visible
#> picBG 0 0 3000 210 visible
#> picLeft 0 0 60 210 visible
#> picRight 2940 0 60 210 visible
#> picTHUMB 60 45 300 120 visible
# The thumb's left is 60, 1350 and 2640 for the values 1, 2 and 3; its top is 45.
put value 2
#> event Change
#> changed Value
geometry
#> - 0 0 3000 210 visible
#> picBG 0 0 3000 210 visible
#> picLeft 0 0 60 210 visible
#> picRight 2940 0 60 210 visible
#> picTHUMB 1350 45 300 120 visible
put value 3
#> event Change
#> changed Value
geometry
#> - 0 0 3000 210 visible
#> picBG 0 0 3000 210 visible
#> picLeft 0 0 60 210 visible
#> picRight 2940 0 60 210 visible
#> picTHUMB 2640 45 300 120 visible
# Hidden buttons are parked just outside the client area; the thumb travels 0..2700.
put ButtonsVisible False
#> changed ButtonsVisible
geometry
#> - 0 0 3000 210 visible
#> picBG 0 0 3000 210 visible
#> picLeft -60 0 60 210 hidden
#> picRight 3000 0 60 210 hidden
#> picTHUMB 2700 45 300 120 visible
put value 2
#> event Change
#> changed Value
geometry
#> - 0 0 3000 210 visible
#> picBG 0 0 3000 210 visible
#> picLeft -60 0 60 210 hidden
#> picRight 3000 0 60 210 hidden
#> picTHUMB 1350 45 300 120 visible
put value 1
#> event Change
#> changed Value
geometry
#> - 0 0 3000 210 visible
#> picBG 0 0 3000 210 visible
#> picLeft -60 0 60 210 hidden
#> picRight 3000 0 60 210 hidden
#> picTHUMB 0 45 300 120 visible
put value 3
#> event Change
#> changed Value
geometry
#> - 0 0 3000 210 visible
#> picBG 0 0 3000 210 visible
#> picLeft -60 0 60 210 hidden
#> picRight 3000 0 60 210 hidden
#> picTHUMB 2700 45 300 120 visible
