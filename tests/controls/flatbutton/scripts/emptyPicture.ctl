# A picture object without an image keeps the old picture and squares its holder on the shorter
# side of the button; only picFL's size is ever used.
#! --bag tests/controls/flatbutton/scripts/startButtonPictures.json
#> changed PictureUp
#> changed PictureDown
#> changed PictureFlat
size 3000 600
putref PictureFlat empty
#> changed PictureFlat
get PictureFlat
#> PictureFlat = picture 100x25
face
#> face = PictureFlat
geometry
#> - 0 0 3000 600 visible
#> picFL 0 0 600 600 hidden
#> picUP 0 0 1500 375 hidden
#> picDN 0 0 1500 375 hidden
# With AutoSize the button takes the square at its next resize.
put AutoSize True
#> changed AutoSize
geometry
#> - 0 0 600 600 visible
#> picFL 0 0 600 600 hidden
#> picUP 0 0 1500 375 hidden
#> picDN 0 0 1500 375 hidden
# The same for PictureUp changes nothing that shows, apart from a flat face.
mouse - move 0 300 300
face
#> face = PictureUp
putref PictureUp empty
#> changed PictureUp
face
#> face = PictureFlat
get PictureUp
#> PictureUp = picture 100x25
# No flat picture: an empty face, and the button keeps the last size of picFL.
putref PictureFlat none
#> changed PictureFlat
face
#> face = none
size 3000 600
geometry
#> - 0 0 600 600 visible
#> picFL 0 0 600 600 hidden
#> picUP 0 0 600 600 hidden
#> picDN 0 0 1500 375 hidden
