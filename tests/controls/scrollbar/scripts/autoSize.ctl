# AutoSize on with a track picture of 200 x 14 pixels: a host resize is undone.
#! --bag tests/controls/scrollbar/scripts/levelBar.json
#> changed PictureBackground
#> changed PictureRight
#> changed PictureLeft
#> changed PictureThumb
size 4000 300
geometry
#> - 0 0 3000 210 visible
#> picBG 0 0 3000 210 visible
#> picLeft 0 0 60 210 visible
#> picRight 2940 0 60 210 visible
#> picTHUMB 60 45 300 120 visible
# Without AutoSize the control takes any size; the track covers it.
put AutoSize False
#> changed AutoSize
size 4000 300
geometry
#> - 0 0 4000 300 visible
#> picBG 0 0 4000 300 visible
#> picLeft 0 45 60 210 visible
#> picRight 3940 45 60 210 visible
#> picTHUMB 60 90 300 120 visible
# The track's switch follows AutoSize: off now, so a new track picture changes no size.
putref PictureBackground art/pictures/frmSet/picCaption.png
#> changed PictureBackground
geometry
#> - 0 0 4000 300 visible
#> picBG 0 0 4000 300 visible
#> picLeft 0 45 60 210 visible
#> picRight 3940 45 60 210 visible
#> picTHUMB 60 90 300 120 visible
# Switched on again, the next track picture (203 x 20 pixels) gives the control its size.
put AutoSize True
#> changed AutoSize
putref PictureBackground art/pictures/frmSet/picCaption.png
#> changed PictureBackground
geometry
#> - 0 0 3045 300 visible
#> picBG 0 0 3045 300 visible
#> picLeft 0 45 60 210 visible
#> picRight 2985 45 60 210 visible
#> picTHUMB 60 90 300 120 visible
size 4000 300
geometry
#> - 0 0 3045 300 visible
#> picBG 0 0 3045 300 visible
#> picLeft 0 45 60 210 visible
#> picRight 2985 45 60 210 visible
#> picTHUMB 60 90 300 120 visible
