# The Norwegian texts of the console scripts as the second edition shows
# them: its language is Danish whatever the device's.
s/Meny/Menu/g
s/Innstillinger/Indstillinger/g
s/Gi tilbakemelding/Giv os feedback/g
s/Gi oss tilbakemelding/Giv os din mening/g
s/Velg lydkvalitet Høyest/Vælg lydkvalitet Højeste/g
s/Høyest, valgt/Højeste, valgt/g
s/Versjon:/Version:/g
s/Slett alt nedlastet innhold/Slet alt downloadet indhold/g
s/Programvare fra andre/Software fra andre/g
s/Tjeneradresse/Serveradresse/g
s/Radiospiller/Radioafspiller/g
s/Skjønner/Forstået/g
s/Prøv igjen/Prøv igen/g
s/Søk/Søg/g
s/^tap Lukk$/tap Luk/
s/Velg kategori. Nå valgt/Vælg kategori. Valgt nu/g
s/Eldre programside/Ældre programside/g
