# A new instance placed in a design tool: no pictures, only the back colour, its first resize
# fits it to picFL (1500 x 375), later ones are the host's while AutoSize is False.
#! --design
geometry
#> - 0 0 1500 375 visible
#> picFL 0 0 1500 375 hidden
#> picUP 0 0 1500 375 hidden
#> picDN 0 0 1500 375 hidden
face
#> face = none
tooltip
#> tooltip = none
size 3000 600
geometry
#> - 0 0 3000 600 visible
#> picFL 0 0 1500 375 hidden
#> picUP 0 0 1500 375 hidden
#> picDN 0 0 1500 375 hidden
# Assigning AutoSize runs the resize logic at once.
put AutoSize True
#> changed AutoSize
geometry
#> - 0 0 1500 375 visible
#> picFL 0 0 1500 375 hidden
#> picUP 0 0 1500 375 hidden
#> picDN 0 0 1500 375 hidden
get ButtonsVisible
#> ButtonsVisible = True
get ToolTipText
#> ToolTipText = ""
save -
#> {
#>     "AutoSize": true,
#>     "_extentx": 1500,
#>     "_extenty": 375
#> }
