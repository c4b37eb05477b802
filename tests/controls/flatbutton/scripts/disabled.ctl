# A disabled button receives nothing: its face, the capture and Click stay as they are.
# bag: {"pictureup": {"file": "$ART/frmSet/butGameUp.png"}, "picturedown": {"file": "$ART/frmSet/butGameDown.png"}, "pictureflat": {"file": "$ART/frmSet/butGameFlat.png"}, "enabled": false}
changed PictureUp
changed PictureDown
changed PictureFlat
> get Enabled
Enabled = False
> mouse - move 0 750 180
> face
face = PictureFlat
> capture
capture = False
> mouse - click 1 750 180
> face
face = PictureFlat
> put Enabled True
changed Enabled
> mouse - move 0 765 180
> face
face = PictureUp
> mouse - click 1 765 180
event Click
> face
face = PictureFlat
