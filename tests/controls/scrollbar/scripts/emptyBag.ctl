# A host that runs loads the control from an empty bag: the bag's defaults, no pictures (the left
# button 0 x 0), and ThumbAlignment 0, so the layout moves only the track.
#> changed PictureBackground
#> changed PictureRight
#> changed PictureLeft
#> changed PictureThumb
get Max
#> Max = 2147483647
get Min
#> Min = 0
get value
#> value = 0
get ButtonsVisible
#> ButtonsVisible = True
get ThumbAlignment
#> ThumbAlignment = 0
get PictureBackground
#> PictureBackground = none
get PictureRight
#> PictureRight = none
get PictureLeft
#> PictureLeft = none
get PictureThumb
#> PictureThumb = none
get BackColor
#> BackColor = 14737632
get LargeChange
#> LargeChange = 10
get SmallChange
#> SmallChange = 1
get AutoSize
#> AutoSize = False
get Enabled
#> Enabled = True
geometry
#> - 0 0 4800 3600 visible
#> picBG 0 0 4800 3600 visible
#> picLeft 0 0 0 0 visible
#> picRight 0 0 240 315 visible
#> picTHUMB 0 0 315 315 visible
size 3000 600
geometry
#> - 0 0 3000 600 visible
#> picBG 0 0 3000 600 visible
#> picLeft 0 0 0 0 visible
#> picRight 0 0 240 315 visible
#> picTHUMB 0 0 315 315 visible
