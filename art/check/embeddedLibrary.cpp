// Nothing but the pictures embedded into this library by quelmora_embed_pictures; the check
// program reads them through the resource system, not through code of ours.
int quelmoraArtEmbeddedLibrary() {
    return 0;
}
