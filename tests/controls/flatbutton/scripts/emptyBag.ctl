# A bag with no keys gives every default, and writing the instance back stores none of the keys.
#> changed PictureUp
#> changed PictureDown
#> changed PictureFlat
get ButtonsVisible
#> ButtonsVisible = True
get AutoSize
#> AutoSize = False
get Enabled
#> Enabled = True
get PictureFlat
#> PictureFlat = none
get PictureUp
#> PictureUp = none
get PictureDown
#> PictureDown = none
get ToolTipText
#> ToolTipText = ""
face
#> face = none
# No first fit for a loaded instance; picFL keeps its starting size.
size 3000 600
geometry
#> - 0 0 3000 600 visible
#> picFL 0 0 1500 375 hidden
#> picUP 0 0 1500 375 hidden
#> picDN 0 0 1500 375 hidden
save -
#> {
#>     "_extentx": 3000,
#>     "_extenty": 600
#> }
