unknown word
du
