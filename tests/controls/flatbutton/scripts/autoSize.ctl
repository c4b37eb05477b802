# With AutoSize every size the host asks for ends at the flat picture: 100 x 25 pixels.
#! --bag tests/controls/flatbutton/scripts/startButton.json
#> changed PictureUp
#> changed PictureDown
#> changed PictureFlat
geometry
#> - 0 0 1500 375 visible
#> picFL 0 0 1500 375 hidden
#> picUP 0 0 1500 375 hidden
#> picDN 0 0 1500 375 hidden
face
#> face = PictureFlat
size 3000 600
geometry
#> - 0 0 1500 375 visible
#> picFL 0 0 1500 375 hidden
#> picUP 0 0 1500 375 hidden
#> picDN 0 0 1500 375 hidden
size 15 15
size 9000 6000
geometry
#> - 0 0 1500 375 visible
#> picFL 0 0 1500 375 hidden
#> picUP 0 0 1500 375 hidden
#> picDN 0 0 1500 375 hidden
# Without it the host's size stays.
put AutoSize False
#> changed AutoSize
size 3000 600
geometry
#> - 0 0 3000 600 visible
#> picFL 0 0 1500 375 hidden
#> picUP 0 0 1500 375 hidden
#> picDN 0 0 1500 375 hidden
